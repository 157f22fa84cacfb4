! Expected listing (.out), summary (.sum) and parameter-file (.rpa) lines of the strain, size
! and peak-shift blocks of the profile listing, written with the formats of those blocks from
! hand-set slots, in single precision:
!   before the cycle v0(s) = 0.1234567 s, negative when mod(s, 5) = 2, except slot 25 at
!   -12345.6 (too wide for F8.2, F10.5 and F12.6); every slot is refined except 20, 39, 55,
!   66 and 96, with shift d(s) = 0.00123 s (negative for odd s), deviation sqrt(|e(s)^2|),
!   e(s) = 0.000457 s, and value v0(s) + d(s); an unrefined slot keeps v0 with shift and
!   deviation 0.
!   Size condition j: j - 3, 1, -0.5 j, 2, 0.25 j (condition 9 starts with 1000).
!   Shift condition j: j, -j, 0, 2, 1 (condition 10 starts with 1000).
! Files (one line of the file per record):
!   strain_laue_*   S_hkl block (Str 1, peak shape 7) for Strain-Model 1, 2, -2, 3 .. 14, -1, 15;
!   blocks_*        all blocks of one phase for five phase set-ups (see the test);
!   shift_*         additional shift block (Sol 1) for ModS 101 .. 114, -102, -3, -10, 1, 0, 3, 100, -1;
!   size_*          size block for Size-Model -2, -9, 30, 15, 29, -10, -1, 0, 14, -15.
! gfortran -ffree-line-length-none blocks.f90 -o blocks && ./blocks
module slots
  implicit none
  type text
    character(len=:), allocatable :: t
  end type
  real :: v(100), d(100), e(100)
  real :: sc(5, 10)
  integer :: hc(5, 10)
contains
  subroutine fill()
    integer :: s, j
    real :: v0, ee
    do s = 1, 100
      v0 = 0.1234567 * s
      if (mod(s, 5) == 2) v0 = -v0
      if (s == 25) v0 = -12345.6
      if (s == 20 .or. s == 39 .or. s == 55 .or. s == 66 .or. s == 96) then
        v(s) = v0; d(s) = 0.0; e(s) = 0.0
      else
        d(s) = 0.00123 * s
        if (mod(s, 2) == 1) d(s) = -d(s)
        ee = 0.000457 * s
        e(s) = sqrt(abs(ee * ee))
        v(s) = v0 + d(s)
      end if
    end do
    do j = 1, 10
      sc(:, j) = (/ real(j - 3), 1.0, -0.5 * j, 2.0, 0.25 * j /)
      hc(:, j) = (/ j, -j, 0, 2, 1 /)
    end do
    sc(1, 9) = 1000.0
    hc(1, 10) = 1000
  end subroutine

  subroutine blank(u, n)
    integer, intent(in) :: u, n
    integer :: i
    do i = 1, n
      write(u, '(a)') ''
    end do
  end subroutine

  ! ---------------------------------------------------------------- strain
  subroutine shkl(model, rpa)
    integer, intent(in) :: model
    logical, intent(in) :: rpa
    type(text) :: lh(3), sh(3)
    integer :: first(3), cnt(3), nrow, r, s
    character(len=20) :: fl, fv, fs
    nrow = 0
    select case (model)
    case (1)
      nrow = 3
      lh(1)%t = ' =>           S_400                      S_040                      S_004                      S_220                        S_202 '
      sh(1)%t = ' =>    S_400       S_040       S_004       S_220       S_202 '
      lh(2)%t = ' =>           S_022                      S_211                      S_121                      S_112                        S_310'
      sh(2)%t = ' =>    S_022       S_211       S_121       S_112       S_310'
      lh(3)%t = ' =>           S_301                      S_130                      S_103                      S_013                        S_031'
      sh(3)%t = ' =>    S_301       S_130       S_103       S_013       S_031'
      first = (/ 18, 23, 28 /); cnt = (/ 5, 5, 5 /)
    case (2)
      nrow = 2
      lh(1)%t = ' =>           S_400                      S_040                      S_004                      S_220                      S_202 '
      sh(1)%t = ' =>    S_400       S_040       S_004       S_220       S_202 '
      lh(2)%t = ' =>           S_022                      S_121                      S_301                      S_103'
      sh(2)%t = ' =>    S_022       S_121       S_301       S_103'
      first(1:2) = (/ 18, 23 /); cnt(1:2) = (/ 5, 4 /)
    case (-2)
      nrow = 2
      lh(1)%t = ' =>           S_400                      S_040                      S_004                      S_220                        S_202 '
      sh(1)%t = ' =>    S_400       S_040       S_004       S_220       S_202 '
      lh(2)%t = ' =>           S_022                      S_112                      S_310                      S_130'
      sh(2)%t = ' =>    S_022       S_112       S_310       S_130'
      first(1:2) = (/ 18, 23 /); cnt(1:2) = (/ 5, 4 /)
    case (3)
      nrow = 1
      lh(1)%t = ' =>            S_400                       S_040                       S_004                       S_220                         ' &
              // 'S_202                       S_022'
      sh(1)%t = ' =>    S_400       S_040       S_004       S_220       S_202       S_022'
      first(1) = 18; cnt(1) = 6
    case (4, 5)
      nrow = 1
      lh(1)%t = ' =>             S_400                        S_004                        S_220                        S_202'
      sh(1)%t = ' =>    S_400       S_004       S_220       S_202'
      first(1) = 18; cnt(1) = 4
    case (6, 7)
      nrow = 1
      lh(1)%t = ' =>             S_400                        S_004                        S_112                        S_211'
      sh(1)%t = ' =>    S_400       S_004       S_112       S_211'
      first(1) = 18; cnt(1) = 4
    case (8:12)
      nrow = 1
      lh(1)%t = ' =>             S_400                        S_004                        S_112'
      sh(1)%t = ' =>    S_400       S_004       S_112'
      first(1) = 18; cnt(1) = 3
    case (13, 14)
      nrow = 1
      lh(1)%t = ' =>             S_400                        S_220'
      sh(1)%t = ' =>    S_400       S_220'
      first(1) = 18; cnt(1) = 2
    end select
    ! listing
    call blank(7, 1)
    write(7, '(a)') ' => Generalized S_HKL strain parameters:'
    call blank(7, 1)
    do r = 1, nrow
      write(7, '(a)') lh(r)%t
      write(fl, '(a,i1,a)') '(1x,', cnt(r), '(3f12.6,1x))'
      write(7, fl) (v(s), d(s), e(s), s = first(r), first(r) + cnt(r) - 1)
    end do
    ! summary
    call blank(8, 1)
    write(8, '(a)') ' => Generalized S_HKL strain parameters ==>'
    call blank(8, 1)
    do r = 1, nrow
      write(8, '(a)') sh(r)%t
      write(fv, '(a,i1,a)') '(', cnt(r), 'f12.6)'
      fs = fv
      if (model == 1 .and. r == 2) write(fv, '(a,i1,a)') '(', cnt(r), 'f12.5)'
      if (model == 1 .and. r == 1) write(fs, '(a,i1,a)') '(', cnt(r), 'f12.5)'
      write(8, fv) (v(s), s = first(r), first(r) + cnt(r) - 1)
      write(8, fs) (e(s), s = first(r), first(r) + cnt(r) - 1)
    end do
    if (.not. rpa) return
    do r = 1, nrow
      write(fv, '(a,i1,a)') '(a,', cnt(r), 'f12.6)'
      write(2, fv) 'GSTR ', (v(s), s = first(r), first(r) + cnt(r) - 1)
      write(2, fv) 'SIGM ', (e(s), s = first(r), first(r) + cnt(r) - 1)
    end do
  end subroutine

  subroutine mixing()
    call blank(7, 1)
    write(7, '(a)') ' =>   Lorentzian-Anisotropic-Strain Mixing Parameter'
    write(7, '(5x,3f12.6)') v(33), d(33), e(33)
    call blank(8, 1)
    write(8, '(a)') ' =>   Lorentzian-Anisotropic-Strain Mixing Parameter'
    write(8, '(5x,2f12.6)') v(33), e(33)
  end subroutine

  ! Generalised (gen) or spherical-harmonics strain, slots 18 .. 27.
  subroutine two_rows(gen)
    logical, intent(in) :: gen
    integer :: s, r
    call blank(7, 2)
    if (gen) then
      write(7, '(a)') ' => Generalized strain parameters:'
    else
      write(7, '(a)') ' => Spherical harmonics strain parameters:'
    end if
    call blank(7, 2)
    do r = 0, 1
      if (r == 1) call blank(7, 3)
      if (gen) then
        write(7, '(1x,5(3f8.2,1x))') (v(s), d(s), e(s), s = 18 + 5 * r, 22 + 5 * r)
      else
        write(7, '(1x,5(3f12.6,1x))') (v(s), d(s), e(s), s = 18 + 5 * r, 22 + 5 * r)
      end if
    end do
    call blank(8, 1)
    if (gen) then
      write(8, '(a)') ' => Generalized strain parameters ==>'
    else
      write(8, '(a)') ' => Spherical harmonics strain parameters ==>'
    end if
    call blank(8, 1)
    do r = 0, 1
      if (gen) then
        write(8, '(5f10.5)') (v(s), s = 18 + 5 * r, 22 + 5 * r)
        write(8, '(5f10.5)') (e(s), s = 18 + 5 * r, 22 + 5 * r)
      else
        write(8, '(5f12.6)') (v(s), s = 18 + 5 * r, 22 + 5 * r)
        write(8, '(5f12.6)') (e(s), s = 18 + 5 * r, 22 + 5 * r)
      end if
    end do
    write(8, '(a)') ' '
    if (.not. gen) return
    do r = 0, 1
      write(2, '(a,5f10.5)') 'GSTR ', (v(s), s = 18 + 5 * r, 22 + 5 * r)
      write(2, '(a,5f10.5)') 'SIGM ', (e(s), s = 18 + 5 * r, 22 + 5 * r)
    end do
  end subroutine

  subroutine additional_strain()
    integer :: s
    call blank(7, 2)
    write(7, '(a)') ' => Additional strain parameters:'
    call blank(7, 2)
    write(7, '(1x,5(3f8.2,1x))') (v(s), d(s), e(s), s = 21, 25)
    call blank(7, 3)
    call blank(8, 1)
    write(8, '(a)') ' => Additional strain parameters ==>'
    call blank(8, 1)
    write(8, '(5f10.5)') (v(s), s = 21, 25)
    write(8, '(5f10.5)') (e(s), s = 21, 25)
  end subroutine

  ! ---------------------------------------------------------------- size
  subroutine size_block(m)
    integer, intent(in) :: m
    integer :: j, i, s
    if (m >= -9 .and. m <= -2) then
      call blank(7, 1)
      write(7, '(a)') ' => Size-broadening parameters + hkl-conditions:'
      do j = 1, -m
        write(7, '(3x,f6.2,a,f6.2,a,f6.2,a,f6.2,a,f6.2,a,3f12.5)') sc(1, j), ' H + ', sc(2, j), ' K + ', &
             sc(3, j), ' L = ', sc(4, j), ' n +/- ', sc(5, j), '   Size-param:', v(50 + j), d(50 + j), e(50 + j)
      end do
      call blank(8, 1)
      write(8, '(a)') ' => Size-broadening parameters + hkl-conditions:'
      do j = 1, -m
        write(8, '(3x,f6.2,a,f6.2,a,f6.2,a,f6.2,a,f6.2,a,2f12.5)') sc(1, j), ' H + ', sc(2, j), ' K + ', &
             sc(3, j), ' L = ', sc(4, j), ' n +/- ', sc(5, j), '   Size-param:', v(50 + j), e(50 + j)
      end do
    else if (m == 30) then
      call blank(7, 1)
      write(7, '(a)') ' => Quadratic form coefficients (size): h2  k2  l2  2hk  2hl  2kl'
      call blank(7, 1)
      do i = 0, 1
        write(7, '(3(1x,3f14.6))') (v(s), d(s), e(s), s = 51 + 3 * i, 53 + 3 * i)
      end do
      call blank(7, 1)
      call blank(8, 1)
      write(8, '(a)') ' => Quadratic form coefficients (size): h2  k2  l2  2hk  2hl  2kl'
      call blank(8, 1)
      do i = 0, 1
        write(8, '(3(1x,2f11.5))') (v(s), e(s), s = 51 + 3 * i, 53 + 3 * i)
      end do
      call blank(8, 1)
    else if (m >= 15) then
      call blank(7, 1)
      write(7, '(a)') ' => Spherical Harmonics coeff.(size):'
      call blank(7, 1)
      do i = 0, 2
        write(7, '(3(1x,3f14.6))') (v(s), d(s), e(s), s = 51 + 3 * i, 53 + 3 * i)
      end do
      call blank(8, 1)
      write(8, '(a)') ' => Spherical Harmonics coeff.(size):'
      call blank(8, 1)
      do i = 0, 2
        write(8, '(3(1x,2f11.5))') (v(s), e(s), s = 51 + 3 * i, 53 + 3 * i)
      end do
    end if
  end subroutine

  subroutine generalised_size()
    integer :: s
    call blank(7, 2)
    write(7, '(a)') ' => Generalized size parameters ==>'
    call blank(7, 2)
    write(7, '(2x,9f12.4)') (v(s), d(s), e(s), s = 51, 53)
    write(7, '(2x,9f12.4)') (v(s), d(s), e(s), s = 54, 56)
    call blank(8, 1)
    write(8, '(a)') ' => Generalized size parameters ==>'
    call blank(8, 1)
    write(8, '(6f12.6)') (v(s), s = 51, 56)
    write(8, '(6f12.6)') (e(s), s = 51, 56)
    write(8, '(a)') ' '
    write(2, '(6f12.6)') (v(s), s = 51, 56)
    write(2, '(6f12.6)') (e(s), s = 51, 56)
  end subroutine

  ! ---------------------------------------------------------------- shift
  subroutine phase_shift()
    write(7, '(a)') ''
    write(7, '(a)') ''
    write(7, '(a)') ' =>  Phase-dependent shift parameters '
    write(7, '(a,3f14.6)') '       Zero_Ph: ', v(95), d(95), e(95)
    write(7, '(a,3f14.6)') '      SyCos_Ph: ', v(96), d(96), e(96)
    write(7, '(a,3f14.6)') '      SySin_Ph: ', v(97), d(97), e(97)
    write(8, '(a)') ''
    write(8, '(a)') ''
    write(8, '(a)') ' =>  Phase-dependent shift parameters '
    write(8, '(a,2f14.6)') '       Zero_Ph: ', v(95), e(95)
    write(8, '(a,2f14.6)') '      SyCos_Ph: ', v(96), e(96)
    write(8, '(a,2f14.6)') '      SySin_Ph: ', v(97), e(97)
  end subroutine

  subroutine shift_row(header, first, cnt, field)
    character(len=*), intent(in) :: header, field
    integer, intent(in) :: first, cnt
    character(len=30) :: f
    integer :: s
    write(7, '(a)') header
    write(f, '(a,i1,a,a,a)') '(1x,', cnt, '(3', field, ',1x))'
    write(7, f) (v(s), d(s), e(s), s = first, first + cnt - 1)
  end subroutine

  subroutine additional_shift(mods)
    integer, intent(in) :: mods
    character(len=*), parameter :: d4a = &
      ' =>        D4_400                   D4_040                   D4_004                   D4_220                     D4_202 '
    integer :: j, s
    call blank(7, 2)
    write(7, '(a)') ' => Additional Shift Parameters'
    call blank(7, 1)
    select case (mods)
    case (1, 2)
      write(7, '(a)') '    Shift1   delta   Sigma   Shift2   delta   Sigma   Shift3   delta   Sigma '
      write(7, '(1x,3(3f8.4,1x))') (v(s), d(s), e(s), s = 38, 40)
    case (-10:-2)
      do j = 1, -mods
        write(7, '(3x,i3,a,i3,a,i3,a,i3,a,i3,a,3f12.5)') hc(1, j), 'H + ', hc(2, j), 'K + ', hc(3, j), 'L = ', &
             hc(4, j), 'n +/- ', hc(5, j), '   Shift-param:', v(63 + j), d(63 + j), e(63 + j)
      end do
    case (101)
      call shift_row(' =>        D2_200              D2_020              D2_002              D2_011              D2_101              D2_110', 64, 6, 'f7.3')
      call shift_row(d4a, 70, 5, 'f8.4')
      call shift_row(' =>        D4_022                   D4_211                   D4_121                   D4_112                     D4_310', 75, 5, 'f8.4')
      call shift_row(' =>        D4_301                   D4_130                   D4_103                   D4_013                     D4_031', 80, 5, 'f8.4')
    case (102)
      call shift_row(' =>        D2_200              D2_020              D2_002              D2_101', 64, 4, 'f8.4')
      call shift_row(d4a, 70, 5, 'f8.4')
      call shift_row(' =>        D4_022                   D4_121                   D4_301                   D4_103', 75, 4, 'f8.4')
    case (-102)
      call shift_row(' =>        D2_200              D2_020              D2_002              D2_110', 64, 4, 'f8.4')
      call shift_row(d4a, 70, 5, 'f8.4')
      call shift_row(' =>        D4_022                   D4_112                   D4_310                   D4_130', 75, 4, 'f8.4')
    case (103)
      call shift_row(' =>        D2_200              D2_020              D2_002', 64, 3, 'f8.4')
      call shift_row(d4a, 70, 5, 'f8.4')
      call shift_row(' =>        D4_022                 ', 75, 1, 'f8.4')
    case (104, 105)
      call shift_row(' =>        D2_200              D2_002', 64, 2, 'f8.4')
      call shift_row(' =>        D4_400                   D4_004                   D4_220                     D4_202 ', 70, 4, 'f8.4')
    case (106, 107)
      call shift_row(' =>        D2_200              D2_002', 64, 2, 'f8.4')
      call shift_row(' =>        D4_400                   D4_004                   D4_112                    D4_211 ', 70, 4, 'f8.4')
    case (108:112)
      call shift_row(' =>        D2_200              D2_002', 64, 2, 'f8.4')
      call shift_row(' =>        D4_400                   D4_004                   D4_112', 70, 3, 'f8.4')
    case (113, 114)
      call shift_row(' =>        D2_200', 64, 1, 'f8.4')
      call shift_row(' =>        D4_400                   D4_220', 70, 2, 'f8.4')
    end select
    call blank(7, 3)
    call blank(8, 1)
    write(8, '(a)') ' => Additional Shift Parameters'
    call blank(8, 1)
    select case (mods)
    case (1, 2)
      write(8, '(22x,a)') ' Shift1    Shift2    Shift3'
      write(8, '(22x,3f10.5)') v(38), v(39), v(40)
      write(8, '(22x,3f10.5)') e(38), e(39), e(40)
    case (-10:-2)
      do j = 1, -mods
        write(8, '(3x,i3,a,i3,a,i3,a,i3,a,i3,a,2f12.5)') hc(1, j), 'H + ', hc(2, j), 'K + ', hc(3, j), 'L = ', &
             hc(4, j), 'n +/- ', hc(5, j), '   Shift-param:', v(63 + j), e(63 + j)
      end do
    end select
  end subroutine
end module

program blocks
  use slots
  implicit none
  integer :: i
  integer, parameter :: laue(17) = (/ 1, 2, -2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, -1, 15 /)
  integer, parameter :: shift_models(23) = (/ 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, &
       113, 114, -102, -3, -10, 1, 0, 3, 100, -1, 2 /)
  integer, parameter :: size_models(10) = (/ -2, -9, 30, 15, 29, -10, -1, 0, 14, -15 /)
  call fill()

  open(7, file='strain_laue_out.txt', status='replace')
  open(8, file='strain_laue_sum.txt', status='replace')
  open(2, file='strain_laue_rpa.txt', status='replace')
  do i = 1, size(laue)
    call shkl(laue(i), .true.)
    call mixing()
  end do
  close(7); close(8); close(2)

  ! The five phase set-ups of the blocks test, in the order of the blocks:
  ! phase shift, additional shift, additional strain, size, strain, mixing, generalised size.
  open(7, file='blocks_out.txt', status='replace')
  open(8, file='blocks_sum.txt', status='replace')
  open(2, file='blocks_rpa.txt', status='replace')
  ! 1: Str 1, Strain-Model 0, peak shape 7: generalised strain, no mixing.
  call two_rows(.true.)
  ! 2: Str 3, Strain-Model 0: generalised strain, then generalised size.
  call two_rows(.true.)
  call generalised_size()
  ! 3: Str 0, Strain-Model 9, peak shape 7, Size-Model 30: additional strain, quadratic form, mixing.
  call additional_strain()
  call size_block(30)
  call mixing()
  ! 4: Str 4, Strain-Model 13, peak shape 5, Size-Model 15: harmonics size, harmonics strain.
  call size_block(15)
  call two_rows(.false.)
  ! 5: Str 2, Strain-Model 5, peak shape 7, Size-Model -3, Sol 1, ModS 2, phase shift on.
  call phase_shift()
  call additional_shift(2)
  call size_block(-3)
  call mixing()
  call generalised_size()
  close(7); close(8); close(2)

  open(7, file='shift_out.txt', status='replace')
  open(8, file='shift_sum.txt', status='replace')
  do i = 1, size(shift_models)
    call additional_shift(shift_models(i))
  end do
  close(7); close(8)

  open(7, file='size_out.txt', status='replace')
  open(8, file='size_sum.txt', status='replace')
  do i = 1, size(size_models)
    call size_block(size_models(i))
  end do
  close(7); close(8)
end program
