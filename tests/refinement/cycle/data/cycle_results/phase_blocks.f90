! Expected listing (unit 7) and summary (unit 8) lines of the special atom blocks of the cycle
! results, for hand-set values v(k) = 0.01 k + 0.1 a, shifts d(k) = 0.001 k and standard
! deviations s(k) = 0.0001 k of atom a (a = 1, 2, 3) and quantity k, in single precision:
!   waves.txt       displacement waves: Fe1 with two waves, Fe2 with none (first-wave lines);
!   rigid.txt       a rigid-body phase (Jbt 4): atom lines of R1 (DEG 0) and R2 (DEG 1, KIND 0)
!                   and R3 (DEG 1, KIND 2), then their internal coordinates;
!   form.txt        form-factor atom M1 (option MULT, N_t 5).
! gfortran phase_blocks.f90 -o blocks && ./blocks
program phase_blocks
  implicit none
  real :: v(3, 64), d(64), s(64), dg
  integer :: a, k, t
  character(len=6) :: lab(3)
  dg = 57.29577951308232
  do a = 1, 3
    do k = 1, 64
      v(a, k) = 0.01 * k + 0.1 * a
    end do
  end do
  do k = 1, 64
    d(k) = 0.001 * k
    s(k) = 0.0001 * k
  end do

  ! ---------------------------------------------------------------- waves
  open(7, file='waves_listing.txt', status='replace')
  open(8, file='waves_summary.txt', status='replace')
  lab(1) = 'Fe1'; lab(2) = 'Fe2'
  write(7, '(a)') ''
  write(7, '(a)') ''
  write(7, '(a)') ' => Atomic Displacement parameters, shifts, and standard deviations'
  write(7, '(a)') ''
  write(7, '(a)') ' Atom      Dx     dDx    sDx     Dy     dDy    sDy     Dz     dDz    sDz         DPhas  dDPhas sDPhas'
  write(8, '(a)') ''
  write(8, '(a)') ' ==> Atomic Displacement parameters:'
  write(8, '(a)') ''
  write(8, '(a)') '  Name     Dx    sDx    Dy    sDy    Dz    sDz    sD     DPhas   sDPhas'
  write(8, '(a)') ''
  ! Fe1: waves t = 0 and 1
  do t = 0, 1
    k = 19 + 7 * t
    if (t == 0) then
      write(7, '(1x,a,2x,3(3f8.5,1x))') lab(1), (v(1, k + a), d(k + a), s(k + a), a = 0, 2)
      write(7, '(1x,a,2x,4(3f8.5,1x),a)') '    ', (v(1, k + a), d(k + a), s(k + a), a = 3, 6), &
           '  <-- imaginary component+phase'
      write(8, '(1x,a,2x,3(f8.5,a,i4,a))') lab(1), (v(1, k + a), '(', esd(s(k + a) * 100000.0), ') ', a = 0, 2)
      write(8, '(1x,a,2x,4(f8.5,a,i4,a),a)') '      ', (v(1, k + a), '(', esd(s(k + a) * 100000.0), ') ', a = 3, 6), &
           ' <-- imaginary components'
    else
      write(7, '(a,3(3f8.5,1x))') '         ', (v(1, k + a), d(k + a), s(k + a), a = 0, 2)
      write(7, '(a,4(3f8.5,1x),a)') '         ', (v(1, k + a), d(k + a), s(k + a), a = 3, 6), &
           '  <-- imaginary component+phase'
      write(8, '(1x,a,2x,3(f8.5,a,i4,a))') lab(1), (v(1, k + a), '(', esd(s(k + a) * 100000.0), ') ', a = 0, 2)
      write(8, '(1x,a,2x,4(f8.5,a,i4,a),a)') '    ', (v(1, k + a), '(', esd(s(k + a) * 100000.0), ') ', a = 3, 6), &
           ' <-- imaginary components'
    end if
  end do
  ! Fe2: no wave, stored values with zero shifts and deviations
  k = 19
  write(7, '(1x,a,2x,3(3f8.5,1x))') lab(2), (v(2, k + a), 0.0, 0.0, a = 0, 2)
  write(7, '(1x,a,2x,4(3f8.5,1x),a)') '    ', (v(2, k + a), 0.0, 0.0, a = 3, 6), '  <-- imaginary component+phase'
  write(8, '(1x,a,2x,3(f8.5,a,i4,a))') lab(2), (v(2, k + a), '(', 0, ') ', a = 0, 2)
  write(8, '(1x,a,2x,4(f8.5,a,i4,a),a)') '      ', (v(2, k + a), '(', 0, ') ', a = 3, 6), ' <-- imaginary components'
  close(7); close(8)

  ! ---------------------------------------------------------------- rigid body
  open(7, file='rigid_listing.txt', status='replace')
  open(8, file='rigid_summary.txt', status='replace')
  lab(1) = 'R1'; lab(2) = 'R2'; lab(3) = 'R3'
  do a = 1, 3
    write(7, '(1x,a,2x,5(3f8.5,1x))') lab(a), (v(a, k), d(k), s(k), k = 1, 5)
    if (a == 1) then
      write(7, '(1x,8x,2(3f8.5,1x))') (v(a, k), d(k), s(k), k = 7, 8)
    else
      write(7, '(1x,8x,2(3f8.3,1x))') (v(a, k) * dg, d(k) * dg, s(k) * dg, k = 7, 8)
    end if
    write(8, '(1x,a,1x,3(f8.5,a,i4,a),2(f6.3,a,i3,a),i4)') lab(a), &
         (v(a, k), '(', esd(s(k) * 100000.0), ') ', k = 1, 3), (v(a, k), '(', esd(s(k) * 1000.0), ') ', k = 4, 5), 2
    if (a == 1) then
      write(8, '(a,2(f8.5,a,i4,a))') '        ', (v(a, k), '(', esd(s(k) * 100000.0), ') ', k = 7, 8)
    else
      write(8, '(a,2(f8.3,a,i4,a))') '        ', (v(a, k) * dg, '(', esd(s(k) * 57295.77951308232), ') ', k = 7, 8)
    end if
  end do
  write(7, '(a)') ''
  write(7, '(a)') ' Atom        r9       dr9       sr9     the10      dt10      st10     phi11      dP11      sP11'
  write(7, '(a)') '           Xo12      dX12      sX12      Yo13      dY13      sY13      Zo14      dZ14      sZ14'
  write(7, '(a)') '          Chi15      dC15      sC15'
  write(7, '(a)') ''
  write(8, '(a)') ''
  write(8, '(a)') ' =>  Rigid Body parameters (internal coordinates, Xo,Yo,Zo and CHI_RGB):'
  write(8, '(a)') ''
  write(8, '(a)') ' Name     r9     the10     phi11      Xo12      Yo13      Zo14     Chi15'
  write(8, '(a)') '         sr9      sr10      sp11      sX12      sY13      sZ14      sC15'
  write(8, '(a)') ''
  ! R1: DEG 0
  write(7, '(1x,a,9f10.6,/,7x,9f10.6,/,7x,3f10.6)') lab(1), (v(1, k), d(k), s(k), k = 9, 15)
  write(8, '(1x,a,6(1x,f9.5))') lab(1), (v(1, k), k = 9, 14)
  write(8, '(7x,8(1x,f9.5))') v(1, 15), (s(k), k = 9, 15)
  ! R2: DEG 1, KIND 0: 10, 11 and 15 in degrees
  write(7, '(1x,a,3f10.6,6f10.3,/,7x,9f10.6,/,7x,3f10.3)') lab(2), v(2, 9), d(9), s(9), &
       (v(2, k) * dg, d(k) * dg, s(k) * dg, k = 10, 11), (v(2, k), d(k), s(k), k = 12, 14), &
       v(2, 15) * dg, d(15) * dg, s(15) * dg
  write(8, '(1x,a,2(1x,f9.5),4(1x,f9.3),/,7x,6(1x,f9.5),2(1x,f9.3))') lab(2), v(2, 9), s(9), &
       (v(2, k) * dg, s(k) * dg, k = 10, 11), (v(2, k), s(k), k = 12, 14), v(2, 15) * dg, s(15) * dg
  ! R3: DEG 1, KIND 2: 10 and 15 in degrees
  write(7, '(1x,a,3f10.6,6f10.3,/,7x,9f10.6,/,7x,3f10.3)') lab(3), v(3, 9), d(9), s(9), &
       v(3, 10) * dg, d(10) * dg, s(10) * dg, v(3, 11), d(11), s(11), (v(3, k), d(k), s(k), k = 12, 14), &
       v(3, 15) * dg, d(15) * dg, s(15) * dg
  write(8, '(1x,a,2(1x,f9.5),4(1x,f9.3),/,7x,6(1x,f9.5),2(1x,f9.3))') lab(3), v(3, 9), s(9), &
       v(3, 10) * dg, s(10) * dg, v(3, 11), s(11), (v(3, k), s(k), k = 12, 14), v(3, 15) * dg, s(15) * dg
  close(7); close(8)

  ! ---------------------------------------------------------------- form factors
  open(7, file='form_listing.txt', status='replace')
  open(8, file='form_summary.txt', status='replace')
  lab(1) = 'M1'
  write(7, '(1x,a,6f12.6,/,(7x,6f12.6))') lab(1), (v(1, k), d(k), s(k), k = 13, 32)
  write(8, '(1x,a,7(1x,f9.5))') lab(1), (v(1, k), k = 19, 25)
  write(8, '(7x,7(1x,f9.5))') (s(k), k = 19, 25)
  write(8, '(7x,7(1x,f9.5))') (v(1, k), k = 26, 32)
  write(8, '(7x,7(1x,f9.5))') (s(k), k = 26, 32)
  write(7, '((5x,6f12.6))') (v(1, k), d(k), s(k), k = 33, 50)
  write(8, '(5x,7(1x,f9.5))') (v(1, k), k = 33, 39)
  write(8, '(5x,7(1x,f9.5))') (s(k), k = 33, 39)
  write(8, '(5x,7(1x,f9.5))') (v(1, k), k = 40, 46)
  write(8, '(5x,7(1x,f9.5))') (s(k), k = 40, 46)
  write(8, '(5x,4(1x,f9.5))') (v(1, k), k = 47, 50)
  write(8, '(5x,4(1x,f9.5))') (s(k), k = 47, 50)
  write(7, '(1x,a,6f12.6,/,(7x,6f12.6))') lab(1), (v(1, k), d(k), s(k), k = 13, 18)
  write(8, '(1x,a,6(1x,f9.5))') lab(1), (v(1, k), k = 13, 18)
  write(8, '(5x,6(1x,f9.5))') (s(k), k = 13, 18)
  write(7, '(8x,a,f10.4,a,f10.4,a,/)') 'Magnetic Vaviru: ', v(1, 19) + v(1, 21), ' (+/- ', s(19) + s(21), &
       ') Bohr magnetons'
  write(8, '(8x,a,f10.4,a,f10.4,a,/)') 'Magnetic Vaviru: ', v(1, 19) + v(1, 21), ' (+/- ', s(19) + s(21), &
       ') Bohr magnetons'
  close(7); close(8)
contains

  include '../esd_digits.inc'
end program phase_blocks
