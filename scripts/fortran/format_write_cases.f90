! Writes the table of formatted and list-directed output cases: each case gives a format,
! the list items with their exact bits, and the records gfortran writes for them.
program format_write_cases
  use format_cases_io
  implicit none
  character(len=24) :: real_fmts(50), single_fmts(23), int_fmts(19)
  real(dp) :: reals(44)
  real :: singles(22)
  integer :: ints(15)
  integer :: i, j
  character(len=256) :: path

  call get_command_argument(1, path)
  call open_table(trim(path))

  real_fmts = [character(len=24) :: '(F10.3)', '(F8.0)', '(F5.2)', '(F4.3)', '(F6.3)', '(F3.0)', &
       '(F2.0)', '(F1.0)', '(F0.3)', '(F0.0)', '(F12.4)', '(F25.17)', '(F9.1)', &
       '(E12.5)', '(E10.3)', '(E9.4)', '(E15.5E3)', '(E12.4E1)', '(E11.4E4)', '(E8.1)', &
       '(ES12.5)', '(ES10.3)', '(ES24.16)', '(EN12.3)', '(EN15.5)', '(EN9.1)', &
       '(D15.7)', '(D12.4)', '(G12.4)', '(G10.3)', '(G15.6)', '(G12.4E3)', '(G25.17)', '(G9.2)', &
       '(1PE12.5)', '(2PE12.5)', '(-1PE12.5)', '(1PF10.3)', '(-2PF10.3)', '(1PG12.4)', &
       '(SP,F10.3)', '(SP,E12.4)', '(1PD15.6)', '(2PG12.4)', '(G11.4)', '(F7.2)', '(E13.6)', '(F15.10)', &
       '(G0)', '(G0.3)']
  reals = [0.0_dp, -0.0_dp, 1.0_dp, -1.0_dp, 0.5_dp, 0.125_dp, 0.375_dp, 2.5_dp, 3.5_dp, &
       0.05_dp, 0.15_dp, 0.25_dp, 1.005_dp, 123.456_dp, -123.456_dp, 9.9995_dp, 99.995_dp, &
       999.5_dp, 0.0001234_dp, 1.0e-5_dp, 12345678.9_dp, 1.0e10_dp, 1.0e100_dp, 1.0e-100_dp, &
       1.0e300_dp, 1.0e-300_dp, huge(1.0_dp), tiny(1.0_dp), 3.141592653589793_dp, &
       -3.141592653589793_dp, 0.999999_dp, 9.9999995_dp, 1.0_dp/3.0_dp, 2.0_dp/3.0_dp, &
       -0.0004_dp, 0.0995_dp, 0.09996_dp, 9999.6_dp, 99999.5_dp, 1.0e-310_dp, &
       inf(), -inf(), nan(), 0.1_dp]
  do i = 1, size(real_fmts)
    do j = 1, size(reals)
      call begin(trim(real_fmts(i)))
      call it_r8(reals(j))
      write(scr, trim(real_fmts(i))) reals(j)
      call finish()
    end do
  end do

  single_fmts = [character(len=24) :: '(F10.3)', '(F12.7)', '(F20.12)', '(F5.2)', '(E12.5)', &
       '(E15.8)', '(ES15.7)', '(EN12.3)', '(G12.4)', '(G15.8)', '(1PE13.5)', '(F0.5)', &
       '(E9.2)', '(D14.6)', '(F25.20)', '(F8.0)', '(E20.12)', '(G14.7)', '(SP,F8.2)', '(F6.1)', &
       '(1PG14.6)', '(F4.1)', '(G0)']
  singles = [0.0, -0.0, 1.0, -1.0, 0.1, 0.125, 0.3, 2.5, 1.0e-5, 123.456, -123.456, 3.1415927, &
       1.0e10, 1.0e-10, 1.0e38, 1.0e-38, huge(1.0), 0.999999, 16777217.0, 9.95, 0.15, 1.0/3.0]
  do i = 1, size(single_fmts)
    do j = 1, size(singles)
      call begin(trim(single_fmts(i)))
      call it_r4(singles(j))
      write(scr, trim(single_fmts(i))) singles(j)
      call finish()
    end do
  end do

  int_fmts = [character(len=24) :: '(I5)', '(I1)', '(I3)', '(I0)', '(I5.3)', '(I5.0)', '(I6.6)', &
       '(I2)', '(I11)', '(SP,I5)', '(G8.3)', '(G0)', '(I4.4)', '(I3.0)', '(I12.11)', '(SS,I4)', &
       '(I0.3)', '(G5.2)', '(F8.2)']
  ints = [0, 1, -1, 7, 42, -42, 999, -999, 1000, 12345, -12345, 2147483647, -2147483647 - 1, &
       100, -7]
  do i = 1, size(int_fmts)
    if (trim(int_fmts(i)) == '(F8.2)') cycle
    do j = 1, size(ints)
      call begin(trim(int_fmts(i)))
      call it_i(ints(j))
      write(scr, trim(int_fmts(i))) ints(j)
      call finish()
    end do
  end do

  call logical_cases()
  call character_cases()
  call mixed_cases()
  call list_cases()
  close(tab)

contains

  subroutine logical_cases()
    character(len=8) :: fmts(5)
    logical :: vals(2)
    integer :: a, b
    fmts = [character(len=8) :: '(L1)', '(L3)', '(L8)', '(G4.1)', '(2L2)']
    vals = [.true., .false.]
    do a = 1, size(fmts)
      do b = 1, 2
        call begin(trim(fmts(a)))
        call it_l(vals(b))
        write(scr, trim(fmts(a))) vals(b)
        call finish()
      end do
    end do
  end subroutine

  subroutine character_cases()
    character(len=8) :: fmts(8)
    integer :: a
    fmts = [character(len=8) :: '(A)', '(A1)', '(A3)', '(A5)', '(A8)', '(A11)', '(G9.2)', '(2A4)']
    do a = 1, size(fmts)
      call begin(trim(fmts(a)))
      call it_a('hello')
      write(scr, trim(fmts(a))) 'hello'
      call finish()
      call begin(trim(fmts(a)))
      call it_a('hello world')
      write(scr, trim(fmts(a))) 'hello world'
      call finish()
      call begin(trim(fmts(a)))
      call it_a('ab ')
      write(scr, trim(fmts(a))) 'ab '
      call finish()
      call begin(trim(fmts(a)))
      call it_a('')
      write(scr, trim(fmts(a))) ''
      call finish()
    end do
  end subroutine

  ! Several items per case: groups, positioning, records, literals and reversion.
  subroutine mixed_cases()
    integer :: k
    real(dp) :: x3(3)
    integer :: n4(4)
    x3 = [1.5_dp, -2.25_dp, 1000.125_dp]
    n4 = [1, 22, 333, 4444]

    call begin("(4i4,2f12.4,i4,3f8.0)")
    do k = 1, 4
      call it_i(n4(k))
    end do
    call it_r8(x3(1)); call it_r8(x3(2)); call it_i(5)
    call it_r8(x3(1)); call it_r8(x3(2)); call it_r8(x3(3))
    write(scr, "(4i4,2f12.4,i4,3f8.0)") n4, x3(1), x3(2), 5, x3
    call finish()

    call begin("(a,1PE12.5)")
    call it_a('Rwp ='); call it_r8(12.3456789_dp)
    write(scr, "(a,1PE12.5)") 'Rwp =', 12.3456789_dp
    call finish()

    call begin("(3F10.4,2X,I5)")
    call it_r8(x3(1)); call it_r8(x3(2)); call it_r8(x3(3)); call it_i(17)
    write(scr, "(3F10.4,2X,I5)") x3, 17
    call finish()

    call begin("(' => N-P+C: ',I5)")
    call it_i(123)
    write(scr, "(' => N-P+C: ',I5)") 123
    call finish()

    call begin("(' => N-P+C: ',I5)")
    write(scr, "(' => N-P+C: ',I5)")
    call finish()

    call begin('("it''s",1x,"say ""hi""",I3)')
    call it_i(4)
    write(scr, '("it''s",1x,"say ""hi""",I3)') 4
    call finish()

    call begin("('It''s ',A)")
    call it_a('done')
    write(scr, "('It''s ',A)") 'done'
    call finish()

    call begin("(2I4)")
    do k = 1, 4
      call it_i(n4(k))
    end do
    call it_i(5)
    write(scr, "(2I4)") n4, 5
    call finish()

    call begin("(I3,2(1X,I2,'/'))")
    do k = 1, 4
      call it_i(n4(k))
    end do
    call it_i(9); call it_i(8)
    write(scr, "(I3,2(1X,I2,'/'))") n4, 9, 8
    call finish()

    call begin("('head',/,(2I4))")
    do k = 1, 4
      call it_i(n4(k))
    end do
    call it_i(5)
    write(scr, "('head',/,(2I4))") n4, 5
    call finish()

    call begin("(I2,(I3,' x'),2(I4))")
    do k = 1, 4
      call it_i(n4(k))
    end do
    call it_i(5); call it_i(6); call it_i(7)
    write(scr, "(I2,(I3,' x'),2(I4))") n4, 5, 6, 7
    call finish()

    call begin("(2(I2,2(1X,I3)),'|')")
    do k = 1, 4
      call it_i(n4(k))
    end do
    call it_i(5); call it_i(6); call it_i(7)
    write(scr, "(2(I2,2(1X,I3)),'|')") n4, 5, 6, 7
    call finish()

    call begin("(I3,/,I3,//,I3)")
    call it_i(1); call it_i(2); call it_i(3)
    write(scr, "(I3,/,I3,//,I3)") 1, 2, 3
    call finish()

    call begin("(I3,2/,I3/)")
    call it_i(1); call it_i(2)
    write(scr, "(I3,2/,I3/)") 1, 2
    call finish()

    call begin("(/,'x')")
    write(scr, "(/,'x')")
    call finish()

    call begin("(I4,:,' and ',I4)")
    call it_i(1)
    write(scr, "(I4,:,' and ',I4)") 1
    call finish()

    call begin("(I4,' and ',I4)")
    call it_i(1)
    write(scr, "(I4,' and ',I4)") 1
    call finish()

    call begin("(3(I2,','))")
    call it_i(1); call it_i(2)
    write(scr, "(3(I2,','))") 1, 2
    call finish()

    call begin("(I3,5X)")
    call it_i(1)
    write(scr, "(I3,5X)") 1
    call finish()

    call begin("(I3,5X,I2)")
    call it_i(1); call it_i(2)
    write(scr, "(I3,5X,I2)") 1, 2
    call finish()

    call begin("(T10,'ten',T2,'two')")
    write(scr, "(T10,'ten',T2,'two')")
    call finish()

    call begin("('abcdef',TL3,'X',TR2,'Y')")
    write(scr, "('abcdef',TL3,'X',TR2,'Y')")
    call finish()

    call begin("('abcdef',TL10,'Z')")
    write(scr, "('abcdef',TL10,'Z')")
    call finish()

    call begin("('abc',T1,'1',T8,I2)")
    call it_i(42)
    write(scr, "('abc',T1,'1',T8,I2)") 42
    call finish()

    call begin("(A,T3,A)")
    call it_a('abcdef'); call it_a('XY')
    write(scr, "(A,T3,A)") 'abcdef', 'XY'
    call finish()

    call begin("(1X,I3,TR3,I3,X,I1)")
    call it_i(1); call it_i(2); call it_i(3)
    write(scr, "(1X,I3,TR3,I3,X,I1)") 1, 2, 3
    call finish()

    call begin("(I3,T10)")
    call it_i(5)
    write(scr, "(I3,T10)") 5
    call finish()

    call begin("(2PE12.4,F8.3,E12.4)")
    call it_r8(1.5_dp); call it_r8(1.5_dp); call it_r8(1.5_dp)
    write(scr, "(2PE12.4,F8.3,E12.4)") 1.5_dp, 1.5_dp, 1.5_dp
    call finish()

    call begin("(1P,3E11.3)")
    call it_r8(1.5_dp); call it_r8(-0.015_dp); call it_r8(1500.0_dp)
    write(scr, "(1P,3E11.3)") 1.5_dp, -0.015_dp, 1500.0_dp
    call finish()

    call begin("(1PE11.3,0PF8.3)")
    call it_r8(1.5_dp); call it_r8(1.5_dp)
    write(scr, "(1PE11.3,0PF8.3)") 1.5_dp, 1.5_dp
    call finish()

    call begin("(1P,E11.3/(F8.3))")
    call it_r8(1.5_dp); call it_r8(2.5_dp); call it_r8(3.5_dp)
    write(scr, "(1P,E11.3/(F8.3))") 1.5_dp, 2.5_dp, 3.5_dp
    call finish()

    call begin("(SP,I4,F6.2,SS,I4,S,F6.2)")
    call it_i(5); call it_r8(1.5_dp); call it_i(5); call it_r8(1.5_dp)
    write(scr, "(SP,I4,F6.2,SS,I4,S,F6.2)") 5, 1.5_dp, 5, 1.5_dp
    call finish()

    call begin("(i5, f8.3, a4, l2)")
    call it_i(-3); call it_r8(2.0_dp); call it_a('xy'); call it_l(.true.)
    write(scr, "(i5, f8.3, a4, l2)") -3, 2.0_dp, 'xy', .true.
    call finish()

    call begin("(  2 ( i3 , 1x ) , a )")
    call it_i(1); call it_i(2); call it_a('end')
    write(scr, "(  2 ( i3 , 1x ) , a )") 1, 2, 'end'
    call finish()

    call begin("(G10.3,G10.3,G6.1,G10.3)")
    call it_i(42); call it_r8(0.5_dp); call it_l(.false.); call it_a('txt')
    write(scr, "(G10.3,G10.3,G6.1,G10.3)") 42, 0.5_dp, .false., 'txt'
    call finish()

    call begin("(5(1X,F5.1))")
    call it_r8(1.0_dp); call it_r8(2.0_dp)
    write(scr, "(5(1X,F5.1))") 1.0_dp, 2.0_dp
    call finish()

    call begin("(I2,1X,A,F6.2)")
    call it_i(1); call it_a('a'); call it_r8(1.0_dp)
    call it_i(2); call it_a('b'); call it_r8(2.0_dp)
    write(scr, "(I2,1X,A,F6.2)") 1, 'a', 1.0_dp, 2, 'b', 2.0_dp
    call finish()

    call begin("(I4)")
    call it_i8(123456789012_i8)
    write(scr, "(I4)") 123456789012_i8
    call finish()

    call begin("(I15)")
    call it_i8(-123456789012_i8)
    write(scr, "(I15)") -123456789012_i8
    call finish()
  end subroutine

  ! List-directed output (fmt "*").
  subroutine list_cases()
    real :: s(14)
    real(dp) :: d(14)
    integer :: n(6)
    integer :: k
    s = [0.0, -0.0, 1.0, -1.0, 0.1, 123.456, 1.0e-5, 1.0e10, 1.0e-10, 3.1415927, huge(1.0), &
         0.099999, 1.0e8, 12345678.0]
    d = [0.0_dp, -0.0_dp, 1.0_dp, -1.0_dp, 0.1_dp, 123.456_dp, 1.0e-5_dp, 1.0e10_dp, 1.0e-10_dp, &
         3.141592653589793_dp, huge(1.0_dp), 1.0e-300_dp, 1.0e16_dp, 0.099999_dp]
    n = [0, 1, -1, 12345, 2147483647, -2147483647 - 1]
    do k = 1, size(s)
      call begin('*')
      call it_r4(s(k))
      write(scr, *) s(k)
      call finish()
    end do
    do k = 1, size(d)
      call begin('*')
      call it_r8(d(k))
      write(scr, *) d(k)
      call finish()
    end do
    do k = 1, size(n)
      call begin('*')
      call it_i(n(k))
      write(scr, *) n(k)
      call finish()
    end do
    call begin('*')
    call it_i8(-9000000000_i8)
    write(scr, *) -9000000000_i8
    call finish()
    call begin('*')
    call it_i8(7_i8)
    write(scr, *) 7_i8
    call finish()
    call begin('*')
    call it_l(.true.); call it_l(.false.)
    write(scr, *) .true., .false.
    call finish()
    call begin('*')
    call it_a('abc')
    write(scr, *) 'abc'
    call finish()
    call begin('*')
    call it_a('abc'); call it_a('def')
    write(scr, *) 'abc', 'def'
    call finish()
    call begin('*')
    call it_a('x ='); call it_i(3); call it_a('y'); call it_r8(1.5_dp); call it_l(.true.)
    call it_a('z'); call it_r4(2.5)
    write(scr, *) 'x =', 3, 'y', 1.5_dp, .true., 'z', 2.5
    call finish()
    call begin('*')
    call it_i(1); call it_i(2); call it_i(3)
    write(scr, *) 1, 2, 3
    call finish()
    call begin('*')
    do k = 1, 10
      call it_r8(real(k, dp) / 7.0_dp)
    end do
    write(scr, *) (real(k, dp) / 7.0_dp, k = 1, 10)
    call finish()
    call begin('*')
    do k = 1, 12
      call it_i(k * 1000)
    end do
    write(scr, *) (k * 1000, k = 1, 12)
    call finish()
    call begin('*')
    call it_l(.false.); call it_i(5); call it_a('s')
    write(scr, *) .false., 5, 's'
    call finish()
    call begin('*')
    write(scr, *)
    call finish()
  end subroutine

end program format_write_cases
