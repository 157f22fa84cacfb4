! Writes the table of edge cases of formatted I/O: writes that fail or overflow their field,
! and reads from internal texts and from external records that differ between the two.
! Blocks as in the other tables, with a line "kind write|internal|external" after "fmt"; a
! write case carries "iostat N" (its records only when N is 0).
program format_edge_cases
  use format_cases_io
  implicit none
  character(len=256) :: path

  call get_command_argument(1, path)
  call open_table(trim(path))

  ! Writes: G whose F form overflows, Iw.0 of zero under SP, scale factors that the E form
  ! refuses, G0.d of REAL(4) past 11 digits, EN of values just under a power of ten.
  call wr8('(G9.6)', 180.8685_dp)
  call wr8('(G10.6)', 180.8685_dp)
  call wr8('(G12.3E3)', 99999.0_dp)
  call wr8('(G4.1)', 0.0_dp)
  call wi('(SP,I5.0)', 0)
  call wi('(SP,I5.0)', 3)
  call wi('(I3.0)', 0)
  call wi('(SP,I0.0)', 0)
  call wr8('(-2P,E11.2)', 1.5_dp)
  call wr8('(-1P,E11.2)', 1.5_dp)
  call wr8('(3P,E11.2)', 1.5_dp)
  call wr8('(4P,E11.2)', 1.5_dp)
  call wr8('(-2P,D11.2)', 1.5_dp)
  call wr8('(E11.0)', 1.5_dp)
  call wr8('(1P,E11.0)', 1.5_dp)
  call wr8('(G16.0)', 1.5_dp)
  call wr8('(G16.0)', 0.0_dp)
  call wr8('(1P,G16.0)', 1.5_dp)
  call wr8('(-2P,G16.2)', 1.5_dp)
  call wr8('(-2P,G16.2)', 1.5e10_dp)
  call wr8('(ES16.0)', 1.5_dp)
  call wr8('(EN16.0)', 1.5_dp)
  call wr8('(G0.0)', 1.5_dp)
  call wr4('(G0.11)', 1.0e-3)
  call wr4('(G0.12)', 1.0e-3)
  call wr4('(G0.12)', -1.0e-3)
  call wr4('(G0.12)', 0.5)
  call wr4('(G0.15)', 0.123)
  call wr4('(G0.18)', 1.35086e-5)
  call wr8('(G0.21)', 1.0e-3_dp)
  call wr8('(G0.22)', 1.0e-3_dp)
  call wr4('(EN29.10)', 9.9999997e-6)
  call wr4('(EN24.10)', -9.9999997e-6)
  call wr4('(EN19.7)', -9.9999998e21)
  call wr8('(EN22.9)', -9.9999999999425705e68_dp)
  call wr8('(EN14.5)', -9.6014255394050008e-7_dp)
  call wr8('(EN8.1)', 999.96_dp)
  call wr8('(-2P,G0.5)', 0.0071953455917537212_dp)
  call wr8('(2P,G0)', 9.9999999999999609e-33_dp)

  ! Reads: a comma ends a numeric field in an external record only; exponents of 10000 and
  ! more are refused by formatted input and read as Inf or 0 by list-directed input.
  call both_i('(I5)', '12,3')
  call both_i('(I5)', ',3')
  call both_i('(I2)', '1,')
  call both_i('(2I5)', '1,2')
  call both_r('(F8.3)', '1.5,2')
  call both_r('(E8.1)', '1e1,')
  call both_r('(2F5.1)', '1,2')
  call both_l('(L5)', 'T,')
  call both_l('(L5)', ',')
  call both_a('(A5)', 'a,b')
  call both_r('(F12.0)', '1e9999')
  call both_r('(F12.0)', '1e10000')
  call both_r('(F12.0)', '1e-9999')
  call both_r('(F12.0)', '1e-10000')
  call both_r('(F12.0)', '1d10000')
  call both_r('(F12.0)', '1.5+10000')
  call both_r('(F12.0)', '1e99999')
  call both_r('(F12.0)', '1e100000')
  call both_r('(F16.0)', '1e0000000000100')
  call both_r('(F12.0)', '0e10000')
  call both_r('*', '1e9999')
  call both_r('*', '1e10000')
  call both_r('*', '-1e99999')
  call both_r('*', '1e-99999')
  call both_r('*', '1,5')
  call both_i('*', '1,5')
  close(tab)

contains

  subroutine wr8(fmt, x)
    character(*), intent(in) :: fmt
    real(dp), intent(in) :: x
    integer :: ios
    call begin(fmt)
    write(tab, '(a)') 'kind write'
    call it_r8(x)
    write(scr, fmt, iostat=ios) x
    call write_status(ios)
  end subroutine

  subroutine wr4(fmt, x)
    character(*), intent(in) :: fmt
    real, intent(in) :: x
    integer :: ios
    call begin(fmt)
    write(tab, '(a)') 'kind write'
    call it_r4(x)
    write(scr, fmt, iostat=ios) x
    call write_status(ios)
  end subroutine

  subroutine wi(fmt, n)
    character(*), intent(in) :: fmt
    integer, intent(in) :: n
    integer :: ios
    call begin(fmt)
    write(tab, '(a)') 'kind write'
    call it_i(n)
    write(scr, fmt, iostat=ios) n
    call write_status(ios)
  end subroutine

  ! The iostat of a write, then its records when it succeeded.
  subroutine write_status(ios)
    integer, intent(in) :: ios
    write(tab, '(a,i0)') 'iostat ', ios
    if (ios == 0) then
      call finish()
    else
      close(scr)
      write(tab, '(a)') 'end'
    end if
  end subroutine

  ! Starts a read case of one record, internal (from a text of the record's own length) or
  ! external (from a scratch file).
  subroutine begin_kind(fmt, text, internal)
    character(*), intent(in) :: fmt, text
    logical, intent(in) :: internal
    write(tab, '(a)') 'case'
    write(tab, '(a,a)') 'fmt ', fmt
    if (internal) then
      write(tab, '(a)') 'kind internal'
    else
      write(tab, '(a)') 'kind external'
      open(scr, status='scratch', form='formatted', action='readwrite')
      write(scr, '(a)') text
      rewind(scr)
    end if
    write(tab, '(3a)') 'in [', text, ']'
  end subroutine

  subroutine both_i(fmt, text)
    character(*), intent(in) :: fmt, text
    integer :: n(2), ios, pass
    do pass = 1, 2
      n = -999
      call begin_kind(fmt, text, pass == 1)
      if (pass == 1) then
        if (fmt == '*') then
          read(text, *, iostat=ios) n
        else
          read(text, fmt, iostat=ios) n
        end if
        write(tab, '(a,i0)') 'iostat ', ios
      else
        if (fmt == '*') then
          read(scr, *, iostat=ios) n
        else
          read(scr, fmt, iostat=ios) n
        end if
        call read_status(ios)
      end if
      call it_i(n(1)); call it_i(n(2))
      call end_case()
    end do
  end subroutine

  subroutine both_r(fmt, text)
    character(*), intent(in) :: fmt, text
    real(dp) :: x(2)
    integer :: ios, pass
    do pass = 1, 2
      x = -999.0_dp
      call begin_kind(fmt, text, pass == 1)
      if (pass == 1) then
        if (fmt == '*') then
          read(text, *, iostat=ios) x
        else
          read(text, fmt, iostat=ios) x
        end if
        write(tab, '(a,i0)') 'iostat ', ios
      else
        if (fmt == '*') then
          read(scr, *, iostat=ios) x
        else
          read(scr, fmt, iostat=ios) x
        end if
        call read_status(ios)
      end if
      call it_r8(x(1)); call it_r8(x(2))
      call end_case()
    end do
  end subroutine

  subroutine both_l(fmt, text)
    character(*), intent(in) :: fmt, text
    logical :: v
    integer :: ios, pass
    do pass = 1, 2
      v = .false.
      call begin_kind(fmt, text, pass == 1)
      if (pass == 1) then
        read(text, fmt, iostat=ios) v
        write(tab, '(a,i0)') 'iostat ', ios
      else
        read(scr, fmt, iostat=ios) v
        call read_status(ios)
      end if
      call it_l(v)
      call end_case()
    end do
  end subroutine

  subroutine both_a(fmt, text)
    character(*), intent(in) :: fmt, text
    character(len=8) :: s
    integer :: ios, pass
    do pass = 1, 2
      s = 'init'
      call begin_kind(fmt, text, pass == 1)
      if (pass == 1) then
        read(text, fmt, iostat=ios) s
        write(tab, '(a,i0)') 'iostat ', ios
      else
        read(scr, fmt, iostat=ios) s
        call read_status(ios)
      end if
      call it_a(s)
      call end_case()
    end do
  end subroutine

end program format_edge_cases
